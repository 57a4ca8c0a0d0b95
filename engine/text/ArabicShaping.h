#pragma once
// Arabic as the interface stores it: written in logical order (as a translator types it),
// stored as presentation forms (each letter in its isolated, initial, medial or final shape,
// lam-alef as one ligature) in left-to-right visual order, so a text widget draws the string
// as it stands with no shaping or reordering of its own. Runs of digits and Latin letters keep
// their reading order inside the reversed line.

#include <string>
#include <string_view>

namespace kv::text {

// The stored form of logical Arabic (UTF-8, read right to left), line by line: a text in
// several lines is broken where the translator broke it.
// Text without Arabic comes back reordered only as a right-to-left line would be.
std::string shapeArabic(std::string_view logicalUtf8);

// Whether `utf8` holds a code point of the Arabic block (U+0600 to U+06FF): a letter left in
// its base form, which a text widget would draw unjoined.
bool hasUnshapedArabic(std::string_view utf8);

} // namespace kv::text
