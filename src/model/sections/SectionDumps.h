// Debug dumps of the section analysis: "blok" matrix files and ".sections"
// segment lists for inspecting each stage outside the application. Written
// only when a debug folder is set.
#pragma once

#include "dsp/Block2d.h"
#include "sections/SectionSegment.h"

#include <Eigen/Core>
#include <string>
#include <vector>

// "blok", format 1, element code '2', rows, columns, columns, then the 4-byte
// elements row by row. A file that cannot be opened is silently skipped.
void WriteBlock (const std::string& path, const Block2d<float>& matrix);
void WriteBlock (const std::string& path, const Block2d<int>& matrix);
void WriteBlock (const std::string& path, const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>& matrix);

// One line per segment: start and end with five decimals, then the label.
// Creates the missing parent folders; a file that cannot be written is skipped.
void WriteSections (const std::string& path, const std::vector<SectionSegment>& segments);

// The path of the dump `name` (e.g. "/ssm.mat" or "/merged/fused_level2.sections")
// inside folder, or an empty text, which every writer skips, when the folder
// is empty or the name would lead out of it.
std::string sectionDumpPath (const std::string& folder, const std::string& name);
