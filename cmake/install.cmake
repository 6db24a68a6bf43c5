# What `cmake --install` puts where, and the Debian package made from it.
#
#   bin/yanzhou                         the program
#   lib/<triplet>/yanzhou/libyz_audio.so  the sound and speech library, found
#                                       through the program's relative run path
#   share/yanzhou/                      delivered material (data/), sound/,
#                                       readme.txt, the settings template
#   share/applications, icons/hicolor, metainfo, doc/yanzhou
#
# The program finds share/yanzhou relative to its own folder, so the tree
# works under any prefix; each student's copies live in per-user folders
# (src/store/paths.h).

include(GNUInstallDirs)

set(YZ_APP_ID org.example.yanzhou)
set(YZ_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/yanzhou)
# A private library folder in the architecture's library folder where the
# system has one (Debian's lib/<triplet>/), so that nothing runs ldconfig on it.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(YZ_PRIVATE_LIB_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/yanzhou)
else()
    set(YZ_PRIVATE_LIB_DIR ${CMAKE_INSTALL_LIBDIR}/yanzhou)
endif()
foreach(dir CMAKE_INSTALL_BINDIR CMAKE_INSTALL_DATADIR CMAKE_INSTALL_LIBDIR)
    if(IS_ABSOLUTE "${${dir}}")
        message(FATAL_ERROR "${dir} must be relative to the prefix: the installed program "
                            "finds its files relative to its own folder")
    endif()
endforeach()
file(RELATIVE_PATH YZ_SHARE_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${YZ_SHARE_DIR})
file(RELATIVE_PATH YZ_LIB_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${YZ_PRIVATE_LIB_DIR})
target_compile_definitions(yz_store PRIVATE YZ_SHARE_FROM_BIN="${YZ_SHARE_FROM_BIN}")

# The audio library is opened by the program (not linked), through this run
# path; the build's run folder keeps it beside the program instead, where it
# is looked for first. Linked in from the start, so that installing never
# rewrites the program.
set_target_properties(yanzhou PROPERTIES INSTALL_RPATH "$ORIGIN/${YZ_LIB_FROM_BIN}"
                                         BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS yanzhou RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS yz_audio LIBRARY DESTINATION ${YZ_PRIVATE_LIB_DIR} NAMELINK_SKIP)

install(FILES ${YZ_GENERATED_DIR}/data/yzdata.db ${YZ_GENERATED_DIR}/data/yzdata1.db
              ${YZ_GENERATED_DIR}/data/yzdata2.db ${YZ_GENERATED_DIR}/data/tipofday.dat
        DESTINATION ${YZ_SHARE_DIR}/data)
install(DIRECTORY ${YZ_GENERATED_DIR}/sound/ DESTINATION ${YZ_SHARE_DIR}/sound)
install(FILES ${YZ_GENERATED_DIR}/readme.txt ${PROJECT_SOURCE_DIR}/dist/yanzhou.ini
        DESTINATION ${YZ_SHARE_DIR})

# Desktop entry, AppStream entry and icons. The PNG sizes are rendered from
# the SVG into the build folder.
install(FILES ${PROJECT_SOURCE_DIR}/dist/${YZ_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${YZ_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/screenshots/launcher-selftest.png
        DESTINATION ${YZ_SHARE_DIR}/screenshots)
install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/yanzhou.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

add_executable(rendericon ${PROJECT_SOURCE_DIR}/tools/rendericon.cpp)
target_link_libraries(rendericon PRIVATE Qt6::Gui Qt6::Svg)
set(YZ_ICON_SIZES 16 32 48 64 128 256)
set(YZ_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(YZ_ICON_FILES)
foreach(size ${YZ_ICON_SIZES})
    list(APPEND YZ_ICON_FILES ${YZ_ICON_DIR}/${size}x${size}/apps/yanzhou.png)
endforeach()
add_custom_command(
    OUTPUT ${YZ_ICON_FILES}
    COMMAND rendericon ${PROJECT_SOURCE_DIR}/dist/icons/yanzhou.svg ${YZ_ICON_DIR} yanzhou
            ${YZ_ICON_SIZES}
    DEPENDS rendericon ${PROJECT_SOURCE_DIR}/dist/icons/yanzhou.svg
    VERBATIM
    COMMENT "Rendering the program's icon")
add_custom_target(yz_icons ALL DEPENDS ${YZ_ICON_FILES})
foreach(size ${YZ_ICON_SIZES})
    install(FILES ${YZ_ICON_DIR}/${size}x${size}/apps/yanzhou.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants the copyright and a compressed changelog in the documentation
# folder, and compressed manual pages; gzip -n keeps no time stamp, so the same
# text gives the same file.
set(YZ_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
set(YZ_MANPAGE ${CMAKE_BINARY_DIR}/doc/yanzhou.1.gz)
foreach(pair "changelog|${YZ_CHANGELOG}" "yanzhou.1|${YZ_MANPAGE}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 packed)
    add_custom_command(
        OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
        COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/dist/${source} ${packed}
        DEPENDS ${PROJECT_SOURCE_DIR}/dist/${source}
        VERBATIM
        COMMENT "Compressing ${source}")
endforeach()
add_custom_target(yz_changelog ALL DEPENDS ${YZ_CHANGELOG} ${YZ_MANPAGE})
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${YZ_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${YZ_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
