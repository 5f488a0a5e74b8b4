# pelagor's layers. Each top folder may use (include from, link against) only itself and the
# folders listed for it; these lists are the one place the rule is written down, and both the
# link check (at configure time) and the include check (a test) of cmake/check_layers.cmake at
# the top of the repository read them.
#
#   app      main() and the one place that connects every hook of the layers below
#   editor   the scene editor's windows
#   saver    the application object, start-up, screen-saver windows, music, the fish tank
#   engine   the scene engine: objects, scenes, materials, kinds, files, projects, data packs
#   render   the Direct3D-8-like device over OpenGL, the D3DX-like helpers, the .X reader
#   platform stand-ins for the system services
#   assets   generators of the models and textures the programs expect (build tools)
set(PELAGOR_LAYER_USES_app      editor saver engine render platform)
set(PELAGOR_LAYER_USES_editor   saver engine render platform)
set(PELAGOR_LAYER_USES_saver    engine render platform)
set(PELAGOR_LAYER_USES_engine   render platform)
set(PELAGOR_LAYER_USES_render   platform)
set(PELAGOR_LAYER_USES_platform)
set(PELAGOR_LAYER_USES_assets   engine render platform)
set(PELAGOR_LAYERS app editor saver engine render platform assets)
# Headers are included by their path below pelagor/ ("engine/scene/scene.h").
set(PELAGOR_LAYER_HEADER_PREFIX "")
