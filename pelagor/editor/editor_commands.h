// The editor's command handlers: scenes and projects, the object commands, the transport,
// the editor state and the windows that the commands show and hide. Register() puts every
// handler into the command table; RouteEditorCommand is the road of a menu item, a key or a
// toolbar button (in player mode any command ends the program instead).
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

class CommandTable;
class CSceneObject;

// The windows that the window commands show and hide; the frame registers them.
enum class EditorWindow {
  kPropertiesBar,   // "Properties Window"
  kSceneTreeBar,    // "Scene Objects Window"
  kTransformBar,    // the transformations bar
  kAnimToolbar,     // the animation toolbar
  kTimelineDialog,  // the timeline bar dialog inside the "Timeline Window" bar
  kTimelineBar,     // "Timeline Window"
  kMaterialEditor,  // template 14403
  kColorPicker,     // template 151
  kCount
};

class EditorCommands {
 public:
  EditorCommands() = default;
  EditorCommands(const EditorCommands&) = delete;
  EditorCommands& operator=(const EditorCommands&) = delete;

  // Puts every handler of this object into the table.
  void Register(CommandTable& table);

  // The frame's windows (null: the window commands do nothing and show no check mark).
  void SetWindow(EditorWindow which, QWidget* window);
  QWidget* Window(EditorWindow which) const;
  // The main frame (parent of the grid dialog, owner of the about box) and the window that
  // owns the file dialogs (the 3D view).
  QWidget* m_mainFrame = nullptr;
  QWidget* m_dialogOwner = nullptr;

  // What later windows supply: the grid dialog (template 153) made with the frame as parent,
  // the modal search folders dialog (template 193), the track view's animation setup, the
  // record button's image, the system cursor shown again, the program's exit (57665; unset:
  // the main frame closes) and the model of a creature kind (the creature keeps the path as
  // its file name and loads it).
  std::function<QWidget*(QWidget* parent)> make_grid_dialog;
  std::function<void(QWidget* parent)> run_directories;
  std::function<void()> anim_setup;
  std::function<void(bool recording)> show_recording;
  std::function<void()> show_system_cursor;
  std::function<void()> exit_program;
  std::function<void(CSceneObject& creature, const std::string& path)> load_creature_model;

  // Scene and project commands.
  void OnNewScene();
  void OnOpenScene();
  void OnSaveScene();
  void OnImportOldScene();
  int OnLoadObject();  // the slot loaded into, or -1
  void OnNewAll();
  void OnOpenProject();
  void OnSaveProject();
  void OnSaveProjectAs();
  void OnSaveAll();
  void OnLoadSceneAsObject();
  // Object commands.
  void OnCreate3DText();
  void OnCreatePlaneMirror();
  void OnCreateParticleSystem();
  void OnCreateLensFlare();
  void OnCreateAquarium();
  void OnCreateSkinnedMesh();
  void OnCreateKupus();
  void OnCreatePlant();
  void OnCreateClam();
  void OnCreateWorm();
  void OnNewCamera();
  void OnAddDirectionalLight();
  void OnAddPointLight();
  void OnAddSpotLight();
  void OnDelete();
  void OnClone();
  // Transport commands, on the transport clock.
  void OnFirstKey();
  void OnPrevKey();
  void OnNextKey();
  void OnLastKey();
  void OnPlayOnce();
  void OnPlayPingPong();
  void OnPlayLoop();
  void OnStopContinue();
  void OnPlayMusic();
  void OnAnimSetup();
  // Editor state and window commands.
  void OnRecordAnimation();
  void OnToggleGrid();
  void OnNextCamera();
  void OnToggleObjectBoxes();
  void OnToggleCameraBoxes();
  void OnToggleLightBoxes();
  void OnToggleWindow(EditorWindow which);
  bool WindowShown(EditorWindow which) const;
  void OnSetupGrid();
  void OnDirectories();
  void OnSwitchFullscreen();
  void OnHelp();
  void OnAppAbout();
  void OnExit();

 private:
  // The slot of a new object of the kind, or -1.
  int CreateKind(int kind);
  // Asks for a model file, makes the kind and loads the model into it.
  void CreateKindWithModel(int kind);

  std::array<QPointer<QWidget>, static_cast<int>(EditorWindow::kCount)> windows_{};
  QPointer<QWidget> grid_dialog_;
};

// The editor's one set of handlers.
EditorCommands& TheEditorCommands();

// Runs a command through the application's routing and the command table; true when a
// handler ran.
bool RouteEditorCommand(unsigned id);
