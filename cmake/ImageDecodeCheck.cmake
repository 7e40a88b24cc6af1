# Fails when a source under src/ decodes picture bytes other than through
# CoverImageDecoder: the framework's loaders, built against the system's image
# libraries, return from their error handlers and crash on a damaged picture.
# Pictures built into the program (ImageCache::getFromMemory) are ours and
# exempt.  Run: cmake -DTF_SOURCE_DIR=<repo> -P ImageDecodeCheck.cmake
include("${CMAKE_CURRENT_LIST_DIR}/OnlyThroughCheck.cmake")
tf_only_through(CoverImageDecoder
  "ImageFileFormat::loadFrom|ImageCache::getFromFile|decodeImage|ImageFileFormat::findImageFormatFor"
  "Pictures decoded without CoverImageDecoder (use CoverImageDecoder::decode / decodeFile)")
