# What `cmake --install` puts where (GNU and freedesktop layouts under the prefix):
# the programs in bin/; with the desktop program, its menu entry, AppStream
# metadata, MIME additions and icons in share/. The manual's rule lives with the
# manual (src/app/help). Installed programs keep their settings in
# ~/.config/tovrindxf/, as the folder beside them is not writable.
include(GNUInstallDirs)

install(TARGETS tovrindxf-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(TARGET tovrindxf)
  install(TARGETS tovrindxf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${TOVRIN_SOURCE_DIR}/data/tovrindxf.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TOVRIN_SOURCE_DIR}/data/io.tovrin.dxfmanager.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # Globs for .targa, .pix and .pxm, which the shared MIME database lacks. Package
  # managers refresh the database by trigger; a hand install into /usr/local needs
  # `update-mime-database <prefix>/share/mime` to take effect.
  install(FILES ${TOVRIN_SOURCE_DIR}/data/mime/tovrindxf.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# The program's icon in the hicolor theme: the SVG and the PNGs rendered from it
# at build time (src/app/icons).
if(TARGET tovrindxf AND TARGET tovrin_theme_icons)
  get_target_property(tovrin_hicolor_dir tovrin_theme_icons TOVRIN_HICOLOR_DIR)
  get_target_property(tovrin_scalable_icon tovrin_theme_icons TOVRIN_SCALABLE_ICON)
  install(DIRECTORY ${tovrin_hicolor_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${tovrin_scalable_icon}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
