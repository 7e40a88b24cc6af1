/*
 * Holds the theme as a ValueTree with one child per named colour and hands those colours to the
 * look-and-feel. initialiseTree() has to run first, because loading only updates children that
 * already exist. Theme files and the built-in text both go through loadFromXml(), which mutes the
 * property callback, copies the values and applies them once. Later edits through
 * getColourAsValue() take effect by way of the listener callbacks.
 */
#include "look/AppTheme.h"
#include "document/ThemeFiles.h"
#include "core/FileSync.h"
#include "core/SafeXmlReader.h"
#include "look/AppLookAndFeel.h"
#include "core/AppFolders.h"

#include <BinaryData.h>

using namespace juce;
using TC = ThemeColourTable;

namespace
{
    const Identifier nameId ("name"), colorId ("color"), colourType ("COLOR");
    const Identifier uiFontNameId ("UiFontName"), markerSchemeId ("MarkerColorSchemeName");

    // The first match wins if a name occurs twice; no match gives an invalid tree, which callers
    // test with isValid().
    ValueTree findByName (const ValueTree& tree, const String& name)
    {
        for (auto child : tree)
            if (child[nameId].toString() == name)
                return child;
        return {};
    }
}

AppTheme::AppTheme (AppLookAndFeel* lnf) : lookAndFeel (lnf) {}

AppTheme::~AppTheme()
{
    themeTree.removeListener (this);
}

void AppTheme::initialiseTree (const LookAndFeel& lnf)
{
    themeTree.removeListener (this);
    themeTree.setProperty (uiFontNameId, getDefaultFont().toString(), nullptr);
    themeTree.setProperty (markerSchemeId, 1, nullptr);
    // The definition order becomes the child order, and so the order in getColourNames() and in
    // saved files. Colours are stored as ARGB hex text: opaque 0x0D0D0D becomes "ff0d0d0d". A
    // second call updates the existing children and adds no duplicates.
    for (int index : TC::definitionOrder())
        getColourAsValue (TC::name (index)) = String::toHexString ((int) lnf.findColour (TC::colourId (index)).getARGB());
    themeTree.addListener (this);
}

Font AppTheme::getDefaultFont()
{
    return Font ("Roboto", Font::getDefaultStyle(), 13.0f);
}

// The Value stays bound to the tree: setting it changes the "color" property, which leads to
// valueTreePropertyChanged() once listening has begun. An unknown name gets a new child, named
// before it is appended so that the naming causes no callback of its own.
Value AppTheme::getColourAsValue (const String& name)
{
    auto child = findByName (themeTree, name);
    if (! child.isValid())
    {
        child = ValueTree (colourType);
        child.setProperty (nameId, name, nullptr);
        themeTree.appendChild (child, nullptr);
    }
    return child.getPropertyAsValue (colorId, nullptr);
}

StringArray AppTheme::getColourNames() const
{
    StringArray names;
    for (const auto& child : themeTree)
        if (child.hasType (colourType))
            names.add (child[nameId].toString());
    return names;
}

void AppTheme::applyThemeColours()
{
    // A name that is missing from the tree leaves its entry as the ThemeColourTable constructor
    // set it.
    ThemeColourTable table;
    for (int i = 0; i < TC::numColours; ++i)
        if (auto child = findByName (themeTree, TC::name (i)); child.isValid())
            table[i] = TC::parseHex (child[colorId].toString());

    auto* target = lookAndFeel != nullptr ? lookAndFeel
                                          : dynamic_cast<AppLookAndFeel*> (&LookAndFeel::getDefaultLookAndFeel());
    if (target != nullptr)
        target->applyTheme (&table);

    // Main windows are told last, so that the colours they look up while refreshing are the new
    // ones.
    auto& desktop = Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); AppLookAndFeel::isMainWindow (window))
            window->sendLookAndFeelChange();
}

bool AppTheme::loadFromXml (const XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (themeTree.getType().toString()))
        return false;

    // Without this flag each copied property would run applyThemeColours() by itself, with the
    // tree half old and half new.
    m_loadingTheme = true;
    const auto loaded = ValueTree::fromXml (xml);
    themeTree.copyPropertiesFrom (loaded, nullptr);

    // Matching goes by name from the tree's side: a colour missing from the file keeps its value,
    // and one the tree doesn't have is ignored. No child is added or removed, so the child
    // callbacks, which don't check the flag, stay quiet.
    for (int i = themeTree.getNumChildren(); --i >= 0;)
    {
        auto child = themeTree.getChild (i);
        if (auto source = findByName (loaded, child[nameId].toString()); source.isValid())
            child.copyPropertiesFrom (source, nullptr);
    }
    m_loadingTheme = false;
    applyThemeColours();
    return true;
}

File AppTheme::themeFileFor (const File& folder, const String& name)
{
    return ThemeFiles::fileFor (folder, name);
}

bool AppTheme::loadTheme (const String& name)
{
    const auto file = themeFileFor (getThemesFolder(), name);
    if (file == File() || ! file.existsAsFile())
        return false;

    auto xml = SafeXmlReader::parse (file, ThemeFiles::maxFileBytes);
    return xml != nullptr && loadFromXml (*xml);
}

File AppTheme::getDefaultThemesFolder()
{
    return AppFolders::getSettingsFolder().getChildFile ("themes");
}

File AppTheme::getThemesFolder()
{
    // An unset folder is resolved once and remembered, but its existence is tested on every call,
    // so a folder deleted while running is installed again.
    if (themesFolder.getFullPathName().isEmpty())
        themesFolder = getDefaultThemesFolder();

    // Installing creates the folder.
    if (! themesFolder.isDirectory())
        installBuiltInThemes (themesFolder);
    return themesFolder;
}

void AppTheme::installBuiltInThemes (const File& folder)
{
    ThemeFiles::installBuiltIn (folder);
}

void AppTheme::scanThemeFiles()
{
    themeFiles = getThemesFolder().findChildFiles (File::findFiles, false, "*.theme");
}

void AppTheme::loadStartupTheme (const String& themeFilename)
{
    scanThemeFiles();
    const auto name = themeFilename.isNotEmpty() ? themeFilename : String (defaultThemeFile);
    // A refused name, a missing file, unreadable XML and a wrong root tag all count as failure.
    // None of them alters the tree, so the fallback is loaded over unchanged values.
    if (! loadTheme (name))
        if (auto xml = SafeXmlReader::parse (getFallbackThemeText()))
            loadFromXml (*xml);
}

bool AppTheme::saveToFile (const File& file) const
{
    // "Dark.xml" is saved as "Dark.theme", the extension scanThemeFiles() looks for.
    const auto target = file.withFileExtension (".theme");
    auto xml = themeTree.createXml();
    if (xml == nullptr || ! target.getParentDirectory().isDirectory())
        return false;

    return FileSync::writeThroughTemporary (target, 0, [&] (const File& temp) {
        if (! xml->writeTo (temp, {}))
            return false;
        // Only a complete, readable copy replaces the old file.
        auto check = SafeXmlReader::parse (temp, ThemeFiles::maxFileBytes);
        // The false makes the order of attributes count as well as their names and values.
        return check != nullptr && check->isEquivalentTo (xml.get(), false);
    });
}

void AppTheme::valueTreePropertyChanged (ValueTree&, const Identifier&)
{
    if (! m_loadingTheme)
        applyThemeColours();
}

void AppTheme::valueTreeChildAdded (ValueTree&, ValueTree&) { applyThemeColours(); }
void AppTheme::valueTreeChildRemoved (ValueTree&, ValueTree&, int) { applyThemeColours(); }
void AppTheme::valueTreeChildOrderChanged (ValueTree&, int, int) { applyThemeColours(); }
void AppTheme::valueTreeParentChanged (ValueTree&) { applyThemeColours(); }
void AppTheme::valueTreeRedirected (ValueTree&) { applyThemeColours(); }

// Built on first use and kept until the program ends, so the reference stays valid. It is loaded
// like a file: the root tag must match the type of themeTree, and a name must match an existing
// child to have an effect.
const String& AppTheme::getFallbackThemeText()
{
    // Used when the selected theme file cannot be loaded; kept byte for byte.
    static const String text (
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<ColorTheme UiFontName=\"&lt;Monospaced&gt;; 19.1 \" MarkerColorSchemeName=\"1\">\r\n"
    "  <COLOR name=\"Surface 0\" color=\"FF0D0D0D\"/>\r\n"
    "  <COLOR name=\"Surface 1\" color=\"FF101010\"/>\r\n"
    "  <COLOR name=\"Surface 2\" color=\"FF0D0D0D\"/>\r\n"
    "  <COLOR name=\"On Surface\" color=\"FFB9C5C6\"/>\r\n"
    "  <COLOR name=\"ControlBar Surface\" color=\"FF000000\"/>\r\n"
    "  <COLOR name=\"On ControlBar\" color=\"FFC9AC5C\"/>\r\n"
    "  <COLOR name=\"ControlBar Text\" color=\"DEE7E7FF\"/>\r\n"
    "  <COLOR name=\"Control Primary\" color=\"FFCEAF5A\"/>\r\n"
    "  <COLOR name=\"On Primary\" color=\"FF000000\"/>\r\n"
    "  <COLOR name=\"Control Surface\" color=\"FF1A1A1A\"/>\r\n"
    "  <COLOR name=\"On Control\" color=\"FFCEAF5A\"/>\r\n"
    "  <COLOR name=\"Group Title\" color=\"E7CEAF5A\"/>\r\n"
    "  <COLOR name=\"Outline\" color=\"FF9C8441\"/>\r\n"
    "  <COLOR name=\"Audio Waveform BG\" color=\"FF1C1D1D\"/>\r\n"
    "  <COLOR name=\"Audio Waveform\" color=\"FF5FB7FF\"/>\r\n"
    "  <COLOR name=\"Bar Line Color\" color=\"CCE3E3E3\"/>\r\n"
    "  <COLOR name=\"Playhead\" color=\"FFCEAF5A\"/>\r\n"
    "  <COLOR name=\"Drag Reference Line\" color=\"ff5c9df4\"/>\r\n"
    "  <COLOR name=\"Menu Surface\" color=\"FF1B242E\"/>\r\n"
    "  <COLOR name=\"On Menu\" color=\"FFEBC661\"/>\r\n"
    "  <COLOR name=\"Display Screen\" color=\"ff000000\"/>\r\n"
    "  <COLOR name=\"On Display Screen\" color=\"FFCEAF5A\"/>\r\n"
    "  <COLOR name=\"Tooltip Surface\" color=\"9E141414\"/>\r\n"
    "  <COLOR name=\"On Tooltip\" color=\"FFF4F4F4\"/>\r\n"
    "  <COLOR name=\"Time Bar BG\" color=\"ff263238\"/>\r\n"
    "  <COLOR name=\"On Time Bar\" color=\"ffd3d3d3\"/>\r\n"
    "</ColorTheme>\r\n");
    return text;
}
