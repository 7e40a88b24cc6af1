# Every third-party dependency is found here once and exposed as a target.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(nlohmann_json 3 REQUIRED)
find_package(xtensor REQUIRED)
find_package(ZLIB REQUIRED)
find_package(utf8cpp QUIET)
if(TF_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(RUBBERBAND REQUIRED IMPORTED_TARGET rubberband)
pkg_check_modules(SPEEXDSP REQUIRED IMPORTED_TARGET speexdsp)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
# Double precision: the tuning estimate.
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
  flac vorbis vorbisenc vorbisfile ogg libpng libjpeg libcurl
  alsa jack freetype2 fontconfig x11 gl)

if(NOT TARGET utf8cpp)
  find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
  add_library(utf8cpp INTERFACE IMPORTED)
  target_include_directories(utf8cpp INTERFACE "${UTFCPP_INCLUDE_DIR}")
endif()

# ONNX Runtime: prebuilt library fetched by scripts/fetch-onnxruntime.sh.
set(TF_ONNXRUNTIME_DIR "$ENV{HOME}/.cache/tuneforge-deps/onnxruntime-0.4.9" CACHE PATH "ONNX Runtime folder")
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(TF_ONNXRUNTIME_DIR "$ENV{XDG_CACHE_HOME}/tuneforge-deps/onnxruntime-0.4.9" CACHE PATH "ONNX Runtime folder" FORCE)
endif()
if(DEFINED ENV{TF_DEPS_DIR})
  set(TF_ONNXRUNTIME_DIR "$ENV{TF_DEPS_DIR}/onnxruntime-0.4.9" CACHE PATH "ONNX Runtime folder" FORCE)
endif()
if(NOT EXISTS "${TF_ONNXRUNTIME_DIR}/lib/libonnxruntime.so.1")
  message(FATAL_ERROR "ONNX Runtime not found in ${TF_ONNXRUNTIME_DIR}; run scripts/setup.sh")
endif()
add_library(onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(onnxruntime PROPERTIES
  IMPORTED_LOCATION "${TF_ONNXRUNTIME_DIR}/lib/libonnxruntime.so.1"
  IMPORTED_SONAME "libonnxruntime.so.1"
  INTERFACE_INCLUDE_DIRECTORIES "${TF_ONNXRUNTIME_DIR}/include")
set(CMAKE_BUILD_RPATH "${TF_ONNXRUNTIME_DIR}/lib")

find_program(LAME_EXECUTABLE lame PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT LAME_EXECUTABLE)
  message(WARNING "lame not found: MP3 export will be unavailable")
  set(LAME_EXECUTABLE "/usr/bin/lame")
endif()

# ---------------------------------------------------------------------------
# JUCE: every module compiled once into one static library.
add_library(tf_juce STATIC)
target_link_libraries(tf_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
    juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
    juce::juce_audio_processors juce::juce_audio_utils juce::juce_dsp
    juce::juce_opengl juce::juce_cryptography
  PUBLIC
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags
    PkgConfig::JUCE_SYSTEM_LIBS PkgConfig::HARFBUZZ
    ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)

target_compile_definitions(tf_juce
  PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_WEB_BROWSER=0
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_LAME_AUDIO_FORMAT=1
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XCURSOR=1
  INTERFACE
    $<TARGET_PROPERTY:tf_juce,COMPILE_DEFINITIONS>)
target_include_directories(tf_juce
  PUBLIC "${CMAKE_SOURCE_DIR}/cmake/include"
  INTERFACE $<TARGET_PROPERTY:tf_juce,INCLUDE_DIRECTORIES>)
# JUCE's own sources are not ours to warn about.
target_compile_options(tf_juce PRIVATE -w)
# The framework's GIF reader indexes two bytes before its own buffer when it
# starts (hit by its built-in dragging-hand cursor); the bounds check is left
# out of that module only, so every process that shows the cursor can run.
if(TF_SANITIZE MATCHES "undefined")
  get_target_property(_tf_graphics_sources juce::juce_graphics INTERFACE_SOURCES)
  list(FILTER _tf_graphics_sources INCLUDE REGEX "juce_graphics\\.cpp$")
  set_source_files_properties(${_tf_graphics_sources} PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bounds")
endif()

# ---------------------------------------------------------------------------
# The usage requirements every project library and program shares.
add_library(tf_common INTERFACE)
target_link_libraries(tf_common INTERFACE
  tf_juce
  PkgConfig::TAGLIB PkgConfig::RUBBERBAND PkgConfig::SPEEXDSP PkgConfig::MPG123 PkgConfig::FFTW3F
  onnxruntime Eigen3::Eigen nlohmann_json::nlohmann_json xtensor utf8cpp)
target_link_libraries(tf_common INTERFACE PkgConfig::FFTW3)
target_compile_definitions(tf_common INTERFACE
  TF_LAME_EXECUTABLE="${LAME_EXECUTABLE}")
# GCC 12 misreports JUCE's ListenerList iterator as dangling.
target_compile_options(tf_common INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-dangling-pointer)
