/*
 * Parses whitespace-separated records, each a leading word that is ignored, a name, a row count, a
 * column count and rows times columns numbers, into a map keyed by name.
 */
#include "GoldenArrays.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

std::map<std::string, GoldenArray> loadGoldenArrays (const std::string& fileName)
{
    const auto path = testenv::dataDir().getChildFile ("analysis/sections").getChildFile (fileName).getFullPathName().toStdString();
    std::ifstream in (path);
    std::map<std::string, GoldenArray> arrays;
    if (! in)
    {
        ADD_FAILURE() << "missing reference file " << path;
        return arrays;
    }
    // Numbers then parse with a decimal point whatever the global locale is.
    in.imbue (std::locale::classic());

    std::string word, name;
    while (in >> word >> name)
    {
        GoldenArray a;
        in >> a.rows >> a.columns;
        a.values.resize ((size_t) a.rows * (size_t) a.columns);
        for (auto& v : a.values)
            in >> v;
        // A truncated array is dropped, but those read before it are still returned.
        if (! in)
        {
            ADD_FAILURE() << "unreadable array " << name << " in " << path;
            break;
        }
        arrays[name] = std::move (a);
    }
    return arrays;
}
