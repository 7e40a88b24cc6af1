// Debug dumps of the section analysis: "blok" matrix files for inspecting each
// stage outside the application. Written only when a debug folder is set.
#pragma once

#include "analysis/Block2d.h"

#include <Eigen/Core>
#include <string>

// "blok", format 1, element code '2', rows, columns, columns, then the 4-byte
// elements row by row. A file that cannot be opened is silently skipped.
void WriteBlock (const std::string& path, const Block2d<float>& matrix);
void WriteBlock (const std::string& path, const Block2d<int>& matrix);
void WriteBlock (const std::string& path, const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>& matrix);
