/*
 * Writes matrices and segment lists to disk so that the stages of the section analysis can be
 * inspected. The WriteBlock overloads differ only in the matrix type and share one binary writer,
 * while WriteSections writes text. Paths come from sectionDumpPath, whose empty result turns the
 * write into a no-op.
 */
#include "sections/SectionDumps.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <locale>
#include <system_error>

namespace
{
    // elements must point to rows * columns values of 4 bytes, stored row by row. The header takes
    // 4 + 2 + 1 + 3 * 4 = 19 bytes, so a 2 x 3 matrix gives a file of 19 + 24 = 43 bytes.
    void writeBlok (const std::string& path, int32_t rows, int32_t columns, const void* elements)
    {
        if (path.empty())
            return;
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        if (! out)
            return;

        const uint16_t format = 1;
        const char elementCode = '2';
        out.write ("blok", 4);
        out.write (reinterpret_cast<const char*> (&format), sizeof (format));
        out.write (&elementCode, 1);
        out.write (reinterpret_cast<const char*> (&rows), sizeof (rows));
        out.write (reinterpret_cast<const char*> (&columns), sizeof (columns));
        out.write (reinterpret_cast<const char*> (&columns), sizeof (columns));
        if (rows > 0 && columns > 0)
            out.write (static_cast<const char*> (elements), (std::streamsize) rows * columns * 4);
    }
}

void WriteBlock (const std::string& path, const Block2d<float>& matrix)
{
    writeBlok (path, matrix.rows, matrix.columns, matrix.data.data());
}

void WriteBlock (const std::string& path, const Block2d<int>& matrix)
{
    static_assert (sizeof (int) == 4);
    writeBlok (path, matrix.rows, matrix.columns, matrix.data.data());
}

void WriteBlock (const std::string& path, const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>& matrix)
{
    writeBlok (path, (int32_t) matrix.rows(), (int32_t) matrix.cols(), matrix.data());
}

void WriteSections (const std::string& path, const std::vector<SectionSegment>& segments)
{
    if (path.empty())
        return;
    // A folder that cannot be made leaves the dump out rather than ending the analysis.
    std::error_code error;
    const auto parent = std::filesystem::path (path).parent_path();
    if (! parent.empty())
        std::filesystem::create_directories (parent, error);

    std::ofstream out (path, std::ios::trunc);
    if (! out)
        return;
    // Keeps the decimal separator a point whatever the global locale is.
    out.imbue (std::locale::classic());
    out.setf (std::ios::fixed, std::ios::floatfield);
    out.precision (5);
    for (const auto& s : segments)
        out << s.start << ' ' << s.end << ' ' << s.label << '\n' << std::flush;
}

std::string sectionDumpPath (const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return {};
    // The root is stripped before the check because names may start with a slash; a ".." part
    // anywhere after it empties the path.
    const std::filesystem::path relative = std::filesystem::path (name).relative_path();
    for (const auto& part : relative)
        if (part == "..")
            return {};
    if (std::filesystem::path (name).has_root_name())
        return {};
    // Joined as text: the path operator / would let a name with a leading slash replace the
    // folder.
    return folder + name;
}
