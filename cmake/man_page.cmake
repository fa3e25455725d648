# The man page of `quillet`, written by hand in cmake/quillet.1.in with the version filled in.
# tests/consumer/man_page.cmake keeps it in step with the tool's own help texts.
set(QUILLET_MAN_PAGE ${CMAKE_BINARY_DIR}/quillet.1)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillet.1.in ${QUILLET_MAN_PAGE} @ONLY)

# The page as installed: compressed as Debian's policy asks, without a name or time stamp in the
# gzip header, so that the same page gives the same bytes.
find_program(QUILLET_GZIP gzip REQUIRED)
set(QUILLET_MAN_PAGE_GZ ${QUILLET_MAN_PAGE}.gz)
add_custom_command(
  OUTPUT ${QUILLET_MAN_PAGE_GZ}
  COMMAND ${QUILLET_GZIP} -9nkf ${QUILLET_MAN_PAGE}
  DEPENDS ${QUILLET_MAN_PAGE}
  COMMENT "Compressing the man page")
add_custom_target(quillet_man_page ALL DEPENDS ${QUILLET_MAN_PAGE_GZ})
