# kelvbook's layers. Each top folder may use (include from, link against) only itself and the
# folders listed for it; these lists are the one place the rule is written down, and both the
# link check (at configure time) and the include check (a test) of cmake/check_layers.cmake at
# the top of the repository read them.
#
#   ui        the windows, the program's main() and the one object that owns the list
#   publish   list.js, the steps of Create HTML, layouts, layout packages and banners
#   settings  the settings files, languages and translated texts
#   intake    file intake, technical data and the three checksums
#   document  the list document: records, list file, sorting, exports, imports; no Qt
#   platform  stand-ins for the desktop services (message boxes, file choice, web addresses)
set(KELVBOOK_LAYER_USES_ui       publish settings intake document platform)
set(KELVBOOK_LAYER_USES_publish  settings intake document platform)
set(KELVBOOK_LAYER_USES_settings intake document platform)
set(KELVBOOK_LAYER_USES_intake   document)
set(KELVBOOK_LAYER_USES_document)
set(KELVBOOK_LAYER_USES_platform)
set(KELVBOOK_LAYERS ui publish settings intake document platform)
# Headers are included by their path from the top of the repository
# ("kelvbook/settings/ui_texts.h").
set(KELVBOOK_LAYER_HEADER_PREFIX "kelvbook/")
