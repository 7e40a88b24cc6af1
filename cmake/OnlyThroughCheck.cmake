# tf_only_through(<exempt file stem> <regex> <message>): fails, listing each
# place, when a source under src/ other than the exempt one has a line that
# matches the regex.  Included by the scripts that keep hostile input to one
# guarded path.
function(tf_only_through exempt regex message)
  file(GLOB_RECURSE sources "${TF_SOURCE_DIR}/src/*.cpp" "${TF_SOURCE_DIR}/src/*.h")
  set(found "")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    if(name STREQUAL exempt)
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "${regex}")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH relative "${TF_SOURCE_DIR}" "${source}")
      string(STRIP "${line}" line)
      string(APPEND found "  ${relative}: ${line}\n")
    endforeach()
  endforeach()
  if(found)
    message(FATAL_ERROR "${message}:\n${found}")
  endif()
endfunction()
