// CObjectPage: the common part of the settings pages of the scene-object kinds (3D text,
// lens flare, skinned mesh, scene placed as an object). A page takes the root frame of an
// object of its kind when the scene tree selects it, makes it the scene's selection, shows
// itself and hands the frame to the transform panel. It holds frame and kind object through
// the destruction notice, so a deleted object leaves the page unbound.
#pragma once

#include <QWidget>

#include "editor/object_binding.h"
#include "editor/page_table.h"

class CFrame;
class CSceneObject;

class CObjectPage : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  CObjectPage(int templateId, int kind, QWidget* parent);

  void Select(const TreeItemRecord* record) override;
  // Select's answer: 1 when the record's frame is one of the current scene's objects of
  // this page's kind (the page then shows it), else the kind code of the record's frame
  // (0 without an object or frame) and the page drops what it held.
  int SelectRecord(const TreeItemRecord* record);

  int Kind() const { return kind_; }
  CFrame* Frame() const { return frame_.Get(); }
  CSceneObject* Object() const { return object_.Get(); }

 protected:
  // The controls from the newly taken object.
  virtual void Fill() = 0;
  // The object was dropped or destroyed.
  virtual void Dropped() {}
  // Ends a page's construction: its labels keep their whole text in the narrow properties
  // window (the edits give up width instead) and the page takes the height of its controls.
  void FinishLayout();

 private:
  void Drop();

  int kind_;
  ObjectBinding<CFrame> frame_;
  ObjectBinding<CSceneObject> object_;
};
