# Regenerates the artwork into OUTPUT_DIR and fails unless it matches the committed files byte
# for byte.
function(expect_same fresh committed)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${fresh}" "${committed}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${committed} is not what make-artwork renders now (${fresh}); "
      "regenerate it with: make-artwork assets/logo.png app/Tessaril.ico assets/icon.png")
  endif()
endfunction()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
set(logo "${OUTPUT_DIR}/logo.png")
set(icon "${OUTPUT_DIR}/Tessaril.ico")
set(window_icon "${OUTPUT_DIR}/icon.png")
execute_process(COMMAND "${GENERATOR}" "${logo}" "${icon}" "${window_icon}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make-artwork failed (${status})")
endif()
expect_same("${logo}" "${COMMITTED_LOGO}")
expect_same("${icon}" "${COMMITTED_ICON}")
expect_same("${window_icon}" "${COMMITTED_WINDOW_ICON}")
