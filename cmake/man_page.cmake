# The man page of `quillet`, written at build time from the built tool's own help texts, so that
# it always says what the tool does.
find_program(QUILLET_HELP2MAN help2man REQUIRED)
set(QUILLET_MAN_PAGE ${CMAKE_BINARY_DIR}/quillet.1)
add_custom_command(
  OUTPUT ${QUILLET_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:quillet_cli> -DHELP2MAN=${QUILLET_HELP2MAN}
          -DVERSION=${PROJECT_VERSION} -DOUTPUT=${QUILLET_MAN_PAGE}
          -P ${CMAKE_CURRENT_LIST_DIR}/write_man_page.cmake
  DEPENDS quillet_cli ${CMAKE_CURRENT_LIST_DIR}/write_man_page.cmake
  COMMENT "Writing the man page from quillet --help")

# The page as installed: compressed as Debian's policy asks, without a name or time stamp in the
# gzip header, so that the same page gives the same bytes.
find_program(QUILLET_GZIP gzip REQUIRED)
set(QUILLET_MAN_PAGE_GZ ${QUILLET_MAN_PAGE}.gz)
add_custom_command(
  OUTPUT ${QUILLET_MAN_PAGE_GZ}
  COMMAND ${QUILLET_GZIP} -9nkf ${QUILLET_MAN_PAGE}
  DEPENDS ${QUILLET_MAN_PAGE}
  COMMENT "Compressing the man page")
add_custom_target(quillet_man_page ALL DEPENDS ${QUILLET_MAN_PAGE} ${QUILLET_MAN_PAGE_GZ})
