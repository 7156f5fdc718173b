# The rest of the installation: the man page selk(1), the shell completions, the desktop entry
# and its AppStream metainfo (the icon is installed by tools/). The program and the display modules are installed by
# their own directories (bin/, and ${CMAKE_INSTALL_LIBDIR}/selk/ with the display program
# selk-show that loads the modules).

# The man page names the module and documentation directories where they really are, so they
# are filled in when installing, with the prefix of that install (cmake --install --prefix may
# differ from the configured one). How the program is linked is this build's, and the version
# comes from the one place it is set; those two are filled in now, the directories are kept.
if(SELK_STATIC_PROGRAM AND NOT SELK_SANITIZE)
  set(SELK_MAN_LINKING "is linked statically, so that it starts quickly")
else()
  set(SELK_MAN_LINKING "is linked dynamically to the C library")
endif()
set(SELK_MAN_MODULE_DIR "@SELK_MAN_MODULE_DIR@")
set(SELK_MAN_DOC_DIR "@SELK_MAN_DOC_DIR@")
configure_file(${PROJECT_SOURCE_DIR}/docs/selk.1 ${CMAKE_BINARY_DIR}/docs/selk.1.in @ONLY)
# in_prefix VARIABLE DIRECTORY OUT: OUT is the install-time code that sets VARIABLE to DIRECTORY (a
# GNUInstallDirs one: absolute, or relative to the prefix of that install).
function(in_prefix variable directory out)
  if(IS_ABSOLUTE "${directory}")
    set(${out} "set(${variable} \"${directory}\")" PARENT_SCOPE)
  else()
    set(${out} "set(${variable} \"\${CMAKE_INSTALL_PREFIX}/${directory}\")" PARENT_SCOPE)
  endif()
endfunction()
in_prefix(SELK_MAN_MODULE_DIR "${CMAKE_INSTALL_LIBDIR}/selk" set_module_dir)
in_prefix(SELK_MAN_DOC_DIR "${CMAKE_INSTALL_DOCDIR}" set_doc_dir)
install(CODE "
  ${set_module_dir}
  ${set_doc_dir}
  configure_file(\"${CMAKE_BINARY_DIR}/docs/selk.1.in\" \"${CMAKE_BINARY_DIR}/docs/selk.1\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/docs/selk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documentation the man page points to: the README, the notes of docs/ with their pictures
# (the README's links into docs/ hold), and the licence.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

# Where Debian's bash-completion, zsh and fish look for them; made from the option table (tools/).
install(FILES ${SELK_BASH_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME selk)
install(FILES ${SELK_ZSH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${SELK_FISH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${PROJECT_SOURCE_DIR}/data/selk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The software centres' entry for it (AppStream), named after its component id.
install(FILES ${PROJECT_SOURCE_DIR}/data/selk.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME example.c_seed_ba5ef51b.selk.metainfo.xml)
