# The rest of the installation: the man page selk(1), the shell completions, the desktop entry
# (its icon is installed by tools/). The program and the display modules are installed by
# their own directories (bin/, and ${CMAKE_INSTALL_LIBDIR}/selk/ with the display program
# selk-show that loads the modules).

# The man page names the module directory where it really is, so it is filled in when installing,
# with the prefix of that install (cmake --install --prefix may differ from the configured one).
# The version comes from the one place it is set.
configure_file(${PROJECT_SOURCE_DIR}/docs/selk.1 ${CMAKE_BINARY_DIR}/docs/selk.1.in COPYONLY)
install(CODE "
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_LIBDIR}\")
    set(SELK_MAN_MODULE_DIR \"${CMAKE_INSTALL_LIBDIR}/selk\")
  else()
    set(SELK_MAN_MODULE_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/selk\")
  endif()
  configure_file(\"${CMAKE_BINARY_DIR}/docs/selk.1.in\" \"${CMAKE_BINARY_DIR}/docs/selk.1\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/docs/selk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Where Debian's bash-completion, zsh and fish look for them; made from the option table (tools/).
install(FILES ${SELK_BASH_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME selk)
install(FILES ${SELK_ZSH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${SELK_FISH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${PROJECT_SOURCE_DIR}/data/selk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
