/*
 * Writes a matrix as a small binary file, a fixed header followed by the raw elements. The public
 * overloads pass their shape and data pointer to one shared writer, which relies on 4-byte
 * elements stored row after row.
 */
#include "analysis/sections/SectionDumps.h"

#include <cstdint>
#include <fstream>

namespace
{
    // The header takes 4 + 2 + 1 + 4 + 4 + 4 = 19 bytes in the machine's own byte order, so a 3 by
    // 5 matrix gives 19 + 60 = 79 bytes.
    void writeBlok (const std::string& path, int32_t rows, int32_t columns, const void* elements)
    {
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
        // An empty matrix leaves a file with the header alone. The cast comes first so that the
        // byte count is not multiplied in 32 bits.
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
