# The installed tree (cmake --install, make install, make package). The programs and the libraries they load
# stay together in lib/ladrion, as in the build's bin/, and bin/ links to them, so each program still finds
# its libraries beside itself; the model libraries and wizard plug-ins go to lib/ladrion/models and the data
# to share/ladrion, where platform::ProgramPartFolder looks for them. All links are relative, so a tree
# unpacked or moved elsewhere runs as it is. The desktop's entries, icons and file types go to their places
# under share/.
set(LADRION_INSTALL_PROGRAMS lib/ladrion)
set(LADRION_INSTALL_MODELS lib/ladrion/models)
set(LADRION_INSTALL_DATA share/ladrion)
# The programs on the PATH; the simulator under a name of its own there.
set(LADRION_PROGRAMS ladrion simulator stepwatch pathscope qelm portsmith ferrow)
set(LADRION_PATH_NAMES ladrion ladrion-simulator stepwatch pathscope qelm portsmith ferrow)
set(LADRION_LIBRARIES baslet baslet_widgets trellink dobrin compiler)
set(LADRION_WIZARDS wizard_TPID wizard_PID wizard_PTO)

set_target_properties(${LADRION_PROGRAMS} ${LADRION_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(${LADRION_WIZARDS} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
install(TARGETS ${LADRION_PROGRAMS} ${LADRION_LIBRARIES}
  RUNTIME DESTINATION ${LADRION_INSTALL_PROGRAMS} LIBRARY DESTINATION ${LADRION_INSTALL_PROGRAMS})
install(TARGETS ${LADRION_MODELS} ${LADRION_WIZARDS} LIBRARY DESTINATION ${LADRION_INSTALL_MODELS})
foreach(wizard IN LISTS LADRION_WIZARDS)
  string(REPLACE "wizard_" "" name ${wizard})
  install(FILES ${LADRION_BIN_DIR}/Config/${name}.json DESTINATION ${LADRION_INSTALL_MODELS})
endforeach()

# The built Config folder whole (tables, languages, manual, device files, generated settings), less what
# went to the models folder.
install(DIRECTORY ${LADRION_BIN_DIR}/Config DESTINATION ${LADRION_INSTALL_DATA}
  PATTERN "*.so" EXCLUDE PATTERN "*.json" EXCLUDE)
install(FILES ${LADRION_BIN_DIR}/languages.rcc DESTINATION ${LADRION_INSTALL_DATA})

list(LENGTH LADRION_PROGRAMS count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET LADRION_PROGRAMS ${i} program)
  list(GET LADRION_PATH_NAMES ${i} name)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK ../${LADRION_INSTALL_PROGRAMS}/${program} \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ../${LADRION_INSTALL_PROGRAMS}/${program}\")")
endforeach()

# Desktop entries, the hicolor icons (the drawings and pictures of them at the usual sizes) and the file types.
set(LADRION_DESKTOP ${CMAKE_SOURCE_DIR}/desktop)
install(DIRECTORY ${LADRION_DESKTOP}/applications/ DESTINATION share/applications)
install(FILES ${LADRION_DESKTOP}/mime/ladrion.xml DESTINATION share/mime/packages)
find_program(LADRION_RSVG rsvg-convert REQUIRED)
set(LADRION_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_pictures)
foreach(context apps mimetypes)
  file(GLOB drawings CONFIGURE_DEPENDS ${LADRION_DESKTOP}/icons/${context}/*.svg)
  install(FILES ${drawings} DESTINATION share/icons/hicolor/scalable/${context})
  foreach(drawing IN LISTS drawings)
    get_filename_component(name ${drawing} NAME_WE)
    foreach(size IN LISTS LADRION_ICON_SIZES)
      set(picture ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${context}/${name}.png)
      add_custom_command(OUTPUT ${picture}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${context}
        COMMAND ${LADRION_RSVG} -w ${size} -h ${size} ${drawing} -o ${picture}
        DEPENDS ${drawing} VERBATIM)
      list(APPEND icon_pictures ${picture})
    endforeach()
  endforeach()
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${icon_pictures})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons/hicolor)
