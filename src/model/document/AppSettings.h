// The application's settings store: nine settings trees, the recent song and
// playlist lists, the last generated stems and a few texts, kept in one
// XML properties file under $XDG_CONFIG_HOME/CorvaneSound/TuneForge/.
#pragma once

#include "core/Identifiers.h"
#include "document/ViewAreaDataModel.h"

// Settings keys that the identifier schema does not name.
namespace SettingsKeys
{
    inline const juce::Identifier StemsAsMono { "StemsAsMono" };
    inline const juce::Identifier StemsColorBg { "StemsColorBg" };
    inline const juce::Identifier ChordEdAutoPlay { "ChordEdAutoPlay" };
    inline const juce::Identifier DownloadLyrics { "DownloadLyrics" };
    inline const juce::Identifier AutoPitchNewSongs { "AutoPitchNewSongs" };
    inline const juce::Identifier AutoPlayChords { "AutoPlayChords" };
    inline const juce::Identifier ClickPlaysChords { "ClickPlaysChords" };
    inline const juce::Identifier CountIn { "CountIn" };

    inline const juce::Identifier AutoScroll { "AutoScroll" };
    inline const juce::Identifier MouseWheelAction { "MouseWheelAction" };
    inline const juce::Identifier ZoomRefPt { "ZoomRefPt" };
    inline const juce::Identifier MirrorAudioDirForSongs { "MirrorAudioDirForSongs" };
    inline const juce::Identifier CB_ShowTime { "CB.ShowTime" };
    inline const juce::Identifier CB_ShowBpm { "CB.ShowBpm" };
    inline const juce::Identifier CB_MasterVolumeMetersEnabled { "CB.MasterVolumeMetersEnabled" };
    inline const juce::Identifier SB_ActiveTab { "SB.ActiveTab" };
    inline const juce::Identifier BP_ActiveTab { "BP.ActiveTab" };
    inline const juce::Identifier FB_ActiveDirTab { "FB.ActiveDirTab" };
    inline const juce::Identifier OVR_ShowSections { "OVR.ShowSections" };
    inline const juce::Identifier OVR_LargeText { "OVR.LargeText" };
    inline const juce::Identifier OVR_ShowWaveform { "OVR.ShowWaveform" };

    inline const juce::Identifier SettingsDlg { "SettingsDlg" };
    inline const juce::Identifier SettingsDlg_ActiveTab { "SettingsDlg.ActiveTab" };
    inline const juce::Identifier LabelSetEditor { "LabelSetEditor" };
    inline const juce::Identifier LabelSetEditor_ApplyColors { "LabelSetEditor.ApplyColors" };
    inline const juce::Identifier SInfoWS { "SInfoWS" };
    inline const juce::Identifier LyDwnWS { "LyDwnWS" };
    inline const juce::Identifier ImpLy { "ImpLy" };

    // Top-level entries of the properties file.
    inline const juce::String RecentFiles { "RecentFiles" };
    inline const juce::String RecentPlaylists { "RecentPlaylists" };
    inline const juce::String KeyMappings { "KeyMappings" };
    inline const juce::String AudioDeviceState { "AudioDeviceState" };
    inline const juce::String LastGeneratedStems { "LastGeneratedStems" };
    inline const juce::String IgnoreThisReleaseVersion { "IgnoreThisReleaseVersion" };
    inline const juce::String DontAskIfAutoUpdate { "DontAskIfAutoUpdate" };
    inline const juce::String SongExportPdfOptions { "SongExportPdfOptions" };
    inline const juce::String SongExportTextOptions { "SongExportTextOptions" };
    inline const juce::String MusicXmlExport { "MusicXmlExport" };
}

// The defaults that readers pass when a settings property is missing.
namespace SettingsDefaults
{
    // "AppSettings" tree
    inline constexpr int SettingsVersion = 0;
    inline constexpr int CurrentSettingsVersion = 10;
    inline constexpr bool UseOpenGL = false;
    inline constexpr bool SaveStemsToSongFolder = false;
    inline constexpr bool CopyAudioToSongFolder = false;
    inline constexpr bool CacheStems = false;
    inline constexpr const char* StemAudioFormat = "flac";
    inline constexpr int StemFormatQ = 5;
    inline constexpr int StemQuality = 0;
    inline constexpr bool StemsAsMono = true;
    inline constexpr bool StemsColorBg = true;
    inline constexpr double MarkerTracksScaleFactor = 1.0;
    inline constexpr double BottomPanelScaleFactor = 1.0;
    inline constexpr int PromptToSave = 1;
    inline constexpr bool LoadLastSong = true;
    inline constexpr int SpacebarPlaysFromLast = 0;
    inline constexpr bool ShowNumBarsInSection = true;
    inline constexpr bool ReverseMouseWheel = false;
    inline constexpr int OnAudioSongLoadedShowTab = 1;
    inline constexpr bool OnAudioSongLoadedStartPlaying = true;
    inline constexpr int OnPlaylistLoadedShowTab = 1;
    inline constexpr bool AutoTidyChords = true;
    inline constexpr int SimplifyChords = 2;
    inline constexpr bool SimplifyChordsShowBass = true;
    inline constexpr int ChordNotationFormat = 0;
    inline constexpr const char* ChordModel = "Best";
    inline constexpr bool ChordEdAutoPlay = false;
    inline constexpr bool DownloadLyrics = false;
    inline constexpr bool AutoPitchNewSongs = true;
    inline constexpr bool AutoPlayChords = false;
    inline constexpr bool ClickPlaysChords = true;
    inline constexpr bool ASD_KeysControlNotes = true;
    inline constexpr bool KaraokeShown = false;
    inline constexpr bool PLAutoAdvance = false;
    inline constexpr bool PLRandomize = false;
    inline constexpr bool CountIn = false;
    inline constexpr int CountInNumBars = 1;
    inline constexpr int MetroSubdivisions = 1;
    inline constexpr const char* MetroSnds = "0,1,2,5";
    inline constexpr int MidiExpOptions = 7;
    inline constexpr int DevMode = 0;

    // "UiState" tree
    inline constexpr int AutoScroll = 1;
    inline constexpr int MouseWheelAction = 1;
    inline constexpr int ZoomRefPt = 3;
    inline constexpr bool MirrorAudioDirForSongs = true;
    inline constexpr int CB_ShowTime = 0;
    inline constexpr bool CB_ShowBpm = false;
    inline constexpr bool CB_MasterVolumeMetersEnabled = true;
    inline constexpr int SB_ActiveTab = 0;
    inline constexpr int BP_ActiveTab = 0;
    inline constexpr int FB_ActiveDirTab = 1;
    inline constexpr int OVR_ShowSections = 1;
    inline constexpr int OVR_LargeText = 1;
    inline constexpr int OVR_ShowWaveform = 1;
    inline constexpr double masterVolume = 1.0;
    inline constexpr bool TipSuppressed = false;

    // "WindowPos" tree
    inline constexpr int SettingsDlg_ActiveTab = 0;

    // "AudioSettings" tree (hexadecimal channel masks)
    inline constexpr const char* mainOutChannels = "3";
    inline constexpr const char* metroOutChannels = "0";

    // "PianoBar" tree
    inline constexpr bool PB_Shown = false;
    inline constexpr bool PB_UseExtController = true;
    inline constexpr double PB_Tone = 1.0;

    // "Layout" tree
    inline constexpr bool IsBottomPanelVisible = true;
    inline constexpr bool IsSidePanelDocked = true;
    inline constexpr int SidePanelWidth = 218;

    // Top-level entries read by the view area
    inline constexpr double playheadConstant = 0.5;
}

class AppSettings : public juce::ValueTree::Listener,
                    public ViewAreaDataModel::Settings
{
public:
    explicit AppSettings (const juce::PropertiesFile::Options& options);
    ~AppSettings() override;

    // The file options of the application's settings file: "Tune Forge.settings.xml"
    // in $XDG_CONFIG_HOME/CorvaneSound/TuneForge (~/.config when unset), XML,
    // key names case-sensitive, written 3000 ms after the last change.
    static juce::PropertiesFile::Options getDefaultFileOptions();
    // Settings with every label set and layout take well under a megabyte.
    static constexpr juce::int64 maxSettingsFileBytes = 64 * 1024 * 1024;
    // The folder of the settings file for the default options.
    static juce::File getDefaultSettingsFolder();

    void Save();
    void SaveRecentFiles();
    void SaveRecentPlaylists();
    void SaveKeyMappings();
    void SaveAll();

    juce::String GetSongDir() const;
    juce::String GetAudioDir() const;
    juce::String GetOtherDir() const;
    juce::String GetPlaylistDir() const;
    juce::String GetStemCacheDir() const;
    static juce::String GetDefaultDir (const juce::Identifier& key);
    static juce::String GetResourcesDir();
    static juce::String GetMarkerLabelSetsDir (const juce::File& settingsFile);

    int GetAutoScroll() const override;
    // Stored in "UiState"; the view area follows it from there.
    void SetAutoScroll (int type);
    int GetMouseWheelAction() const override;
    int GetZoomRefPt() const override;
    std::optional<double> storedPlayheadConstant() const override;
    juce::String storedJumpScrollZone() const override;
    juce::ValueTree viewSettingsTree() const override { return uiStateTree; }
    static int GetChordNotationFormat (const juce::ValueTree& tree);
    void SetUseGpu (bool use);
    juce::String GetLyricExpLrcDir() const;
    juce::String GetLyricExpTextDir() const;
    void SetLyricExpLrcDir (const juce::String& dir);
    void SetLyricExpTextDir (const juce::String& dir);
    bool GetDownloadLyrics() const;
    bool GetMirrorAudioDirForSongs() const;
    bool getAutoPlayChords() const;
    bool getClickPlaysChords() const;

    void CreateDefaultMarkerLabelSets();

    juce::PropertiesFile* getPropertiesFile() const noexcept { return propertiesFile.get(); }
    juce::File getSettingsFolder() const;

    // Set when the settings file could not be read: it was moved aside to
    // this backup and the store started from defaults.
    juce::File getUnreadableFileBackup() const { return unreadableFileBackup; }
    // What the user should be told about the settings file at start: it was
    // unreadable and the defaults are in use, or it cannot be written; empty
    // when neither.
    juce::String describeFileTrouble() const;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { Save(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { Save(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { Save(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { Save(); }
    void valueTreeParentChanged (juce::ValueTree&) override { Save(); }

    juce::ValueTree settingsTree { IDs::AppSettings };
    juce::ValueTree uiStateTree { IDs::UiState };
    juce::ValueTree windowPosTree { IDs::WindowPos };
    juce::ValueTree layoutTree { IDs::Layout };
    juce::ValueTree markerLabelSetsTree { IDs::MarkerLabelSets };
    juce::ValueTree externalConnectionsTree { IDs::ExternalConnections };
    juce::ValueTree pianoBarTree { IDs::PianoBar };
    juce::ValueTree songSheetTree { IDs::SongSheet };
    juce::ValueTree audioSettingsTree { IDs::AudioSettings };

    juce::StringArray lastGeneratedStems;
    // The theme editor's colour swatches; kept for this run only.
    juce::Array<juce::Colour> swatchColours;
    juce::RecentlyOpenedFilesList recentFiles;
    juce::RecentlyOpenedFilesList recentPlaylists;

    juce::String songExportPdfOptions;
    juce::String songExportTextOptions;
    juce::String musicXmlExport;
    juce::String ignoreThisReleaseVersion;

    bool m_keyMappingsRestored = false;

    // The user's themes folder, where the built-in themes are put on a first start.
    juce::File getThemesFolder() const { return getSettingsFolder().getChildFile ("themes"); }
    // A release automatic update checks do not offer ("IgnoreThisReleaseVersion").
    juce::String m_ignoreThisReleaseVersion;

    // The key mappings that SaveKeyMappings stores: the command manager's,
    // handed over once the window's commands are registered and the stored
    // mappings restored into them (after the settings, which the restoring
    // reads, are made). Null until then; SaveKeyMappings checks it.
    juce::KeyPressMappingSet* keyMappings = nullptr;

private:
    void LoadFromFile (const juce::PropertiesFile::Options& options);
    void MoveLegacyValueToTree (const juce::String& key, juce::ValueTree& target);
    void loadMarkerLabelSets();
    void installThemes (int version);
    void repairNumbers();
    void installPresets (int version);
    void migrate();
    void repairFolders();
    juce::Array<juce::ValueTree*> listenedTrees();

    std::unique_ptr<juce::PropertiesFile> propertiesFile;
    juce::File unreadableFileBackup;
    juce::File unreadableFileLeftInPlace;

    JUCE_DECLARE_NON_COPYABLE (AppSettings)
};

// The "UiState" key that records that the tip of this name is not shown again.
juce::Identifier makeTipSuppressedKey (const juce::String& tipName);
