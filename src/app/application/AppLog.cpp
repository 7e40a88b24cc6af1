/*
 * Builds the path, name and text of a log file made anew for each run, and deletes surplus older
 * ones. The functions share no state: the folder and the application name are passed in, and the
 * returned logger belongs to the caller. The name pattern is the one link between them, since
 * createLogger() writes the prefix that pruneLogs() later looks for.
 */
#include "application/AppLog.h"

#include <algorithm>
#include <cstdlib>

namespace AppLog
{
    // Only works out the path. The folder is made in createLogger(), so it may not exist yet when
    // this returns.
    juce::File logFolder()
    {
        juce::File base;
        // Only an absolute path is accepted, since juce::File expects one. With the variable set
        // to "/srv/cfg" the logs go below that folder; unset, empty or relative, such as "cfg", it
        // falls back to .config in the home folder.
        if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/')
            base = juce::File (juce::String::fromUTF8 (xdg));
        else
            base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
        return base.getChildFile ("CorvaneSound/TuneForge/logs");
    }

    juce::String welcomeLine (const juce::String& appName, const juce::String& version, const juce::String& buildDate)
    {
        return appName + " " + version + "  ---  Build date: " + buildDate;
    }

    std::unique_ptr<juce::FileLogger> createLogger (const juce::File& folder, const juce::String& appName,
                                                    const juce::String& welcome, juce::Time startTime)
    {
        folder.createDirectory();
        auto file = folder.getChildFile (appName + "_" + startTime.formatted ("%Y-%m-%d_%H-%M-%S") + ".txt");
        // The time stamp has a resolution of one second, so two starts in the same second would
        // share a name. The limit of 0 passed below makes FileLogger delete a file that is already
        // there, so a free name has to be found first.
        if (file.exists())
            file = file.getNonexistentSibling (true);
        // FileLogger writes the head itself: empty line, stars, welcome, "Log started: ...", empty line.
        return std::make_unique<juce::FileLogger> (file, welcome, 0);
    }

    juce::String cpuLine()
    {
        return "CPU: " + juce::String (juce::SystemStats::getCpuSpeedInMegahertz()) + "MHz  Cores: "
             + juce::String (juce::SystemStats::getNumCpus()) + "  "
             + juce::String (juce::SystemStats::getMemorySizeInMegabytes()) + "MB";
    }

    juce::String systemReport()
    {
        const juce::String eol = "\r\n";
        auto yesNo = [] (bool b) { return juce::String (b ? "yes" : "no"); };
        // Pads to 18 columns so the values line up. The longest label, "Display language:", has 17
        // characters and keeps one blank; a label of 18 or more would touch its value.
        auto label = [] (const char* text) { return juce::String (text).paddedRight (' ', 18); };

        juce::String r;
        r << label ("Device type:") << juce::SystemStats::getDeviceDescription() << eol
          << label ("CPU vendor:") << juce::SystemStats::getCpuVendor() << eol
          << label ("CPU model:") << juce::SystemStats::getCpuModel() << eol
          << label ("CPU has SSE:") << yesNo (juce::SystemStats::hasSSE()) << eol
          << label ("CPU has SSE2:") << yesNo (juce::SystemStats::hasSSE2()) << eol
          << label ("CPU has SSE3:") << yesNo (juce::SystemStats::hasSSE3()) << eol
          << label ("CPU has SSSE3:") << yesNo (juce::SystemStats::hasSSSE3()) << eol
          << label ("CPU has SSE4.1:") << yesNo (juce::SystemStats::hasSSE41()) << eol
          << label ("CPU has SSE4.2:") << yesNo (juce::SystemStats::hasSSE42()) << eol
          << label ("CPU has AVX2:") << yesNo (juce::SystemStats::hasAVX2()) << eol
          << label ("CPU has Neon:") << yesNo (juce::SystemStats::hasNeon()) << eol
          << label ("User region:") << juce::SystemStats::getUserRegion() << eol
          << label ("User language:") << juce::SystemStats::getUserLanguage() << eol
          << label ("Display language:") << juce::SystemStats::getDisplayLanguage() << eol;

        juce::Array<juce::File> roots;
        juce::File::findFileSystemRoots (roots);
        juce::StringArray rootPaths;
        for (const auto& f : roots)
            rootPaths.add (f.getFullPathName());
        r << "File System roots: " << rootPaths.joinIntoString (", ") << eol;

        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        r << "Free space in home folder: " << juce::File::descriptionOfSizeInBytes (home.getBytesFreeOnVolume()) << eol;

        // Displays are queried only where a message manager already exists. Asking without
        // creating keeps a plain report from bringing one into being in a process that runs
        // without a user interface.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            const auto& displays = juce::Desktop::getInstance().getDisplays();
            const auto* primary = displays.getPrimaryDisplay();
            int number = 1;
            for (const auto& d : displays.displays)
            {
                // The main display is recognised by its address, so the loop must go on using
                // references into the array; a copied element would never match.
                r << "Display " << number << (primary != nullptr && &d == primary ? " (main)" : "") << ":" << eol
                  << "  Total area: " << d.totalArea.toString() << eol
                  << "  User area:  " << d.userArea.toString() << eol
                  << "  DPI: " << juce::String (d.dpi) << eol
                  << "  Scale: " << juce::String (d.scale) << eol;
                ++number;
            }
        }
        r << "Orientation: Upright" << eol << eol;
        return r;
    }

    // Expects names made by createLogger() with the same appName. Age is taken from the
    // modification time, not from the stamp in the name, so an old log that was written to again
    // counts as new.
    void pruneLogs (const juce::File& folder, const juce::String& appName, int keep)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.txt");
        juce::Array<juce::File> own;
        for (const auto& f : files)
            if (f.getFileName().startsWith (appName + "_"))
                own.add (f);
        std::sort (own.begin(), own.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getLastModificationTime() > b.getLastModificationTime(); });
        // The list is sorted newest first, so everything from index keep onwards is surplus. With
        // 13 logs and keep at 10, indices 10 to 12 are deleted; with 10 or fewer the loop does not
        // run.
        for (int i = keep; i < own.size(); ++i)
            own.getReference (i).deleteFile();
    }
}
