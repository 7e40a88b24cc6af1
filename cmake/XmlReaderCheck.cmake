# Fails when a source under src/ parses XML other than through SafeXmlReader,
# whose nesting limit keeps the framework's recursive parser from running out
# of stack on a hostile file.  Run: cmake -DTF_SOURCE_DIR=<repo> -P XmlReaderCheck.cmake
include("${CMAKE_CURRENT_LIST_DIR}/OnlyThroughCheck.cmake")
tf_only_through(SafeXmlReader
  "juce::parseXML|[^a-zA-Z_:]parseXML|XmlDocument|(->|\\.)getXmlValue"
  "XML parsed without SafeXmlReader (use SafeXmlReader::parse / getXmlValue)")
