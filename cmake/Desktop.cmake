# What the desktop and the terminal know Orbisight by: the desktop entry and the AppStream
# metainfo (named by the application's id), the manual pages of both programs, and the shell
# completions of orbisight-scan. The pages and the completions are written from the programs'
# own --help each time a program is built (scripts/from-help), so they list the options it takes.
set(ORBISIGHT_APP_ID org.orbisight.Orbisight)
set(ORBISIGHT_GENERATED ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${ORBISIGHT_GENERATED})

set(generated_files)
# orbisight_from_help(KIND PROGRAM OUT [TEMPLATE]): OUT in the build's generated folder.
function(orbisight_from_help kind program out)
  set(output ${ORBISIGHT_GENERATED}/${out})
  set(template)
  if(ARGN)
    set(template ${CMAKE_SOURCE_DIR}/${ARGN})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/from-help ${kind} $<TARGET_FILE:${program}> ${template} ${output}
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/scripts/from-help ${template}
    COMMENT "Writing ${out} from ${program} --help" VERBATIM)
  set(generated_files ${generated_files} ${output} PARENT_SCOPE)
endfunction()

orbisight_from_help(man orbisight-scan orbisight-scan.1 man/orbisight-scan.1.in)
orbisight_from_help(bash orbisight-scan orbisight-scan.bash)
orbisight_from_help(zsh orbisight-scan _orbisight-scan)
orbisight_from_help(fish orbisight-scan orbisight-scan.fish)
install(FILES ${ORBISIGHT_GENERATED}/orbisight-scan.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ORBISIGHT_GENERATED}/orbisight-scan.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orbisight-scan)
install(FILES ${ORBISIGHT_GENERATED}/_orbisight-scan DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${ORBISIGHT_GENERATED}/orbisight-scan.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
if(TARGET orbisight)
  orbisight_from_help(man orbisight orbisight.1 man/orbisight.1.in)
  install(FILES ${ORBISIGHT_GENERATED}/orbisight.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(orbisight-help-files ALL DEPENDS ${generated_files})

install(FILES data/${ORBISIGHT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${ORBISIGHT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(BUILD_TESTING)
  set(window)
  if(TARGET orbisight)
    set(window $<TARGET_FILE:orbisight>)
  endif()
  add_test(NAME DesktopMetadata COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/metadata.sh
    ${CMAKE_SOURCE_DIR} ${ORBISIGHT_APP_ID} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR})
  add_test(NAME ManualPages COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/manual-pages.sh
    ${ORBISIGHT_GENERATED} $<TARGET_FILE:orbisight-scan> ${window})
  add_test(NAME ShellCompletions COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/completions.sh ${ORBISIGHT_GENERATED})
  add_test(NAME VersionsAgree COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/versions.sh
    ${PROJECT_VERSION} $<TARGET_FILE:orbisight-scan> ${window})
  set_tests_properties(DesktopMetadata ManualPages ShellCompletions VersionsAgree PROPERTIES TIMEOUT 60)
endif()
