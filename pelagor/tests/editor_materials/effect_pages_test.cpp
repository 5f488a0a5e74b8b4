// The layers' pages in the material editor: which pages each kind shows, the light lists of
// the shader layers, the cartoon page's stage operations, and a screenshot of each.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "editor/bump_settings_page.h"
#include "editor/cartoon_settings_page.h"
#include "editor/fur_settings_page.h"
#include "editor/texture_stage_panel.h"
#include "editor/track_view.h"
#include "editor/texture_viewer.h"
#include "tests/support/offscreen_device.h"
#include "tests/platform/temp_env.h"
#include "engine/textures/texture_library.h"
#include "engine/materials/effect_kinds.h"
#include "tests/editor_materials/material_editor_fixture.h"
#include "engine/materials/shader_effects.h"

namespace {

// The Qt application of the program is declared in material_editor_test.cpp.

using namespace material_editor_ids;

class EffectPagesTest : public MaterialEditorFixture {
 protected:
  void SetUp() override {
    MaterialEditorFixture::SetUp();
    // The program's stage panel, filled as the program fills it; the test sees what it got.
    auto load = TheMaterialEditorLinks().load_stage_panel;
    TheMaterialEditorLinks().load_stage_panel = [this, load](QWidget* panel,
                                                             CTextureShader& shader) {
      loaded_panel_ = panel;
      loaded_shader_ = &shader;
      load(panel, shader);
    };
    dlg_->resize(kMaterialEditorWidth, 980);
    dlg_->RunCommand(kCmdAddMaterial);
    material_ = list_->Material(1);
  }
  // Adds a layer of the kind through the combo and "+", which selects it.
  CMaterialEffect* AddLayer(int code) {
    auto* kinds = Child<QComboBox>(kKinds);
    kinds->setCurrentIndex(kinds->findData(code));
    Click(kAddLayer);
    return material_->Layer(material_->LayerCount() - 1);
  }
  void AddLights(std::initializer_list<int> light_slots) {
    for (int slot : light_slots) ASSERT_EQ(scene_->AddLight(D3DLIGHT_POINT, slot), slot);
  }
  static std::vector<std::pair<std::string, int>> Entries(QComboBox* list) {
    std::vector<std::pair<std::string, int>> entries;
    for (int i = 0; i < list->count(); ++i)
      entries.emplace_back(list->itemText(i).toStdString(), list->itemData(i).toInt());
    return entries;
  }

  CMaterial* material_ = nullptr;
  QWidget* loaded_panel_ = nullptr;
  CTextureShader* loaded_shader_ = nullptr;
};

TEST_F(EffectPagesTest, EachKindShowsItsPagesAboveItsTextureShadersPanel) {
  const struct {
    int code;
    std::vector<std::string> pages;
    const char* shot;
  } cases[] = {
      {101, {"14404"}, "material_editor_texture_shader.png"},
      {102, {"14408", "14404"}, "material_editor_bump.png"},
      {103, {"14409", "14404"}, "material_editor_cartoon.png"},
      {104, {"14410", "14404"}, "material_editor_fur.png"},
      {199, {}, nullptr},
  };
  AddLights({0, 1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    loaded_shader_ = nullptr;
    CMaterialEffect* layer = AddLayer(c.code);
    if (auto* effect = dynamic_cast<CShaderEffect*>(layer)) {
      effect->m_lightIndex = 1;  // the screenshot shows a light chosen
      dlg_->SelectLayer(material_->LayerCount() - 1);
    }
    ASSERT_EQ(dlg_->SelectedLayer(), layer);
    QApplication::processEvents();
    EXPECT_EQ(ShownPages(), c.pages);
    auto* stages = Child<CTextureStagePanel>(CTextureStagePanel::kTemplate);
    ASSERT_NE(stages, nullptr);
    if (!c.pages.empty()) {
      EXPECT_EQ(stages->Layer(), loaded_shader_);
    }
    if (auto* effect = dynamic_cast<CShaderEffect*>(layer))
      EXPECT_EQ(loaded_shader_, &effect->m_shader);
    else if (c.code == 101)
      EXPECT_EQ(loaded_shader_, layer);
    else
      EXPECT_EQ(loaded_shader_, nullptr);
    if (c.shot) {
      ASSERT_TRUE(dlg_->grab().save(QString::fromStdString(ShotPath(c.shot))));
    }
  }
  // One page per kind, whatever the number of layers.
  AddLayer(102);
  dlg_->RunCommand(kCmdAddMaterial);
  AddLayer(102);
  EXPECT_EQ(dlg_->PageArea()->findChildren<CBumpSettingsDlg*>().size(), 1u);
  EXPECT_EQ(FindEffectKind(102)->page, dlg_->PageArea()->findChild<CBumpSettingsDlg*>());
}

// The bump, cartoon and fur pages list "None" and the scene's lights, select the layer's light
// by its slot (slot 0 is a light, not "None") and store the chosen slot.
TEST_F(EffectPagesTest, LightListsShowAndStoreTheLayersLight) {
  AddLights({0, 2});
  const std::vector<std::pair<std::string, int>> entries = {
      {"None", -1}, {"Light 0", 0}, {"Light 2", 2}};
  const struct {
    int code;
    int page;
  } kinds[] = {{102, CBumpSettingsDlg::kTemplate},
               {103, CCartoonSettingsDlg::kTemplate},
               {104, CFurSettingsDlg::kTemplate}};
  const struct {
    int stored;
    const char* shown;
  } lights[] = {{0, "Light 0"}, {2, "Light 2"}, {-1, "None"}, {5, "None"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.code);
    auto* layer = static_cast<CShaderEffect*>(AddLayer(k.code));
    auto* page = Child<CLightListPage>(k.page);
    ASSERT_NE(page, nullptr);
    QComboBox* list = page->LightList();
    EXPECT_EQ(list->objectName(), "1195");
    for (const auto& l : lights) {
      SCOPED_TRACE(l.stored);
      layer->m_lightIndex = l.stored;
      dlg_->SelectLayer(0);
      dlg_->SelectLayer(material_->LayerCount() - 1);
      EXPECT_EQ(Entries(list), entries);
      EXPECT_EQ(list->currentText().toStdString(), l.shown);
    }
    // Choosing with the keyboard stores the slot; "None" stores -1.
    layer->m_lightIndex = -1;
    dlg_->SelectLayer(material_->LayerCount() - 1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(layer->m_lightIndex, 0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(layer->m_lightIndex, 2);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(layer->m_lightIndex, -1);
  }
}

TEST_F(EffectPagesTest, APageDropsItsDeletedLayer) {
  AddLights({0});
  auto* layer = static_cast<CShaderEffect*>(AddLayer(102));
  auto* page = Child<CBumpSettingsDlg>(CBumpSettingsDlg::kTemplate);
  ASSERT_EQ(page->Effect(), layer);
  // Deleted behind the editor's back (the material goes with its layers).
  list_->RemoveMaterial(1);
  EXPECT_EQ(page->Effect(), nullptr);
  page->show();
  QComboBox* list = page->LightList();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);  // nothing to store into
  EXPECT_EQ(page->Effect(), nullptr);
}

TEST_F(EffectPagesTest, CartoonOptionsSetTheStageOperations) {
  auto* toon = static_cast<CToonEffect*>(AddLayer(103));
  auto* page = Child<CCartoonSettingsDlg>(CCartoonSettingsDlg::kTemplate);
  ASSERT_NE(page, nullptr);
  auto* shading = page->findChild<QCheckBox*>("1271");
  auto* silhouettes = page->findChild<QCheckBox*>("1270");
  ASSERT_TRUE(shading && silhouettes);
  EXPECT_TRUE(shading->isChecked());
  EXPECT_TRUE(silhouettes->isChecked());
  const struct {
    bool shading, silhouettes;
    int op0, op1;
  } cases[] = {{false, true, D3DTOP_SELECTARG2, D3DTOP_MODULATE},
               {false, false, D3DTOP_SELECTARG2, D3DTOP_SELECTARG1},
               {true, false, D3DTOP_MODULATE, D3DTOP_SELECTARG1},
               {true, true, D3DTOP_MODULATE, D3DTOP_MODULATE}};
  const auto click = [](QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
  };
  int reloads = 0;
  TheMaterialEditorLinks().load_stage_panel = [&reloads](QWidget*, CTextureShader&) { ++reloads; };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shading << c.silhouettes);
    if (shading->isChecked() != c.shading) click(shading);
    if (silhouettes->isChecked() != c.silhouettes) click(silhouettes);
    EXPECT_EQ(toon->m_shading, c.shading ? 1 : 0);
    EXPECT_EQ(toon->m_silhouettes, c.silhouettes ? 1 : 0);
    EXPECT_EQ(toon->m_shader.m_stages[0].color_op, c.op0);
    EXPECT_EQ(toon->m_shader.m_stages[1].color_op, c.op1);
  }
  EXPECT_GT(reloads, 0);  // the stage panel shows the new operations
  // "Default" sets the toon stages up again with the options as they stand.
  click(shading);
  toon->m_shader.m_stages[1] = ShaderStage{};
  toon->m_shader.m_textureFactor = 0x11223344u;
  QTest::mouseClick(page->findChild<QPushButton*>("1024"), Qt::LeftButton);
  const ShaderStage& band = toon->m_shader.m_stages[0];
  const ShaderStage& edge = toon->m_shader.m_stages[1];
  EXPECT_EQ(band.enabled, 1);
  EXPECT_EQ(edge.enabled, 1);
  EXPECT_EQ(band.color_op, D3DTOP_SELECTARG2);
  EXPECT_EQ(band.color_arg1, D3DTA_TEXTURE);
  EXPECT_EQ(band.color_arg2, D3DTA_TFACTOR);
  EXPECT_EQ(edge.color_op, D3DTOP_MODULATE);
  EXPECT_EQ(edge.color_arg1, D3DTA_CURRENT);
  EXPECT_EQ(edge.color_arg2, D3DTA_TEXTURE);
  EXPECT_EQ(toon->m_shader.m_textureFactor, 0xffffffffu);
}

// A Texture Shader's four keyed tracks show in the track view; other layers empty it.
TEST_F(EffectPagesTest, TheTrackViewShowsATextureShadersTracks) {
  CTrackViewDlg view;
  ASSERT_EQ(TheTrackView(), &view);
  AddLayer(102);
  EXPECT_TRUE(view.Groups().empty());
  ASSERT_TRUE(dlg_->SelectLayer(0));
  ASSERT_EQ(view.Groups().size(), 1u);
  EXPECT_EQ(view.Groups()[0].names,
            (std::vector<std::string>{"Shader", "Color", "Specular", "Emissive", "Tex.Factor"}));
  EXPECT_EQ(view.Groups()[0].owner,
            static_cast<const CAnimatable*>(static_cast<CTextureShader*>(material_->Layer(0))));
  ASSERT_TRUE(dlg_->SelectLayer(1));
  EXPECT_TRUE(view.Groups().empty());
}

// "Show" on the Texture Shader's stage panel takes the chosen texture and shows it in the
// texture viewer.
TEST_F(EffectPagesTest, ShowPutsTheStageTextureInTheViewer) {
  OffscreenDevice dev = CreateOffscreenDevice(64, 64);
  ASSERT_EQ(dev.result, D3D_OK);
  TheTextureLibrary().Clear();
  TheTextureLibrary().SetDevice(dev.device.get());
  TempEnv env;
  // A 64 x 64 uncompressed 32-bit Targa file.
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = tga[14] = 64;
  tga[16] = 32;
  tga[17] = 0x28;
  tga.append(64 * 64 * 4, '\x7f');
  env.WriteFile("kelp.tga", tga);
  const int id = TheTextureLibrary().Load(env.Path("kelp.tga").c_str(), -1);
  ASSERT_GT(id, 0);
  CTextureViewer viewer;
  {
    dlg_->SelectLayer(0);  // the new material's Texture Shader
    auto* stages = Child<CTextureStagePanel>(CTextureStagePanel::kTemplate);
    ASSERT_TRUE(stages && stages->isVisible());
    auto* list = stages->findChild<QComboBox*>("1244");
    ASSERT_NE(list, nullptr);
    const int index = list->findData(id);
    ASSERT_GE(index, 0);
    list->setCurrentIndex(index);
    QTest::mouseClick(stages->findChild<QPushButton*>("1025"), Qt::LeftButton);
    EXPECT_EQ(static_cast<CTextureShader*>(material_->Layer(0))->m_stages[0].texture, id);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.ShownWidth(), 64);
  }
  TheTextureLibrary().Clear();
  TheTextureLibrary().SetDevice(nullptr);
}

}  // namespace
