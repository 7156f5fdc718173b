# The rest of the installation: the man page selk(1). The program and the display modules are
# installed by their own directories (bin/ and lib/<multiarch>/selk/).

# The version and the module directory in the page come from the one place they are set.
set(SELK_MAN_MODULE_DIR "${CMAKE_INSTALL_FULL_LIBDIR}/selk")
configure_file(${PROJECT_SOURCE_DIR}/docs/selk.1 ${CMAKE_BINARY_DIR}/docs/selk.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/docs/selk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
