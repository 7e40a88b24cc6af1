# Fails when a source under src/ decodes picture bytes other than through
# CoverImageDecoder: the framework's loaders, built against the system's image
# libraries, return from their error handlers and crash on a damaged picture.
# Pictures built into the program (ImageCache::getFromMemory) are ours and
# exempt.  Run: cmake -DTF_SOURCE_DIR=<repo> -P ImageDecodeCheck.cmake
file(GLOB_RECURSE sources "${TF_SOURCE_DIR}/src/*.cpp" "${TF_SOURCE_DIR}/src/*.h")
set(found "")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME_WE)
  if(name STREQUAL "CoverImageDecoder")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "ImageFileFormat::loadFrom|ImageCache::getFromFile|decodeImage|ImageFileFormat::findImageFormatFor")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH relative "${TF_SOURCE_DIR}" "${source}")
    string(STRIP "${line}" line)
    string(APPEND found "  ${relative}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Pictures decoded without CoverImageDecoder (use CoverImageDecoder::decode / decodeFile):\n${found}")
endif()
