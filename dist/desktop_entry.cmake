# Run by `cmake --install`: the menu entry with the path the binary is installed at. A path
# with blanks is quoted, as the desktop entry format asks.
if(KORVALIN_EXEC MATCHES " ")
  set(KORVALIN_EXEC "\"${KORVALIN_EXEC}\"")
endif()
configure_file("${KORVALIN_DESKTOP_IN}" "${KORVALIN_DESKTOP_OUT}" @ONLY)
