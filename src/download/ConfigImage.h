// Hex code text to bytes, and the configuration image that carries a checked code set to the unit.
#pragma once

#include "ModelCheck.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The value of one piece of hex code text: digits 0-9, A-F, a-f, accumulated in 32 bits (wrapping);
// -1 for a piece holding any other byte; 0 for an empty piece.
std::int32_t HexTokenValue(const std::string& piece);

// The number of code bytes the text yields: one per piece between single spaces, 0 for an empty text.
std::size_t CodeByteCount(const std::string& text);

// Writes the code record (tag, length 2 + N, then the low 8 bits of each piece's value) into image at
// position and returns the record length as a signed byte. Throws std::length_error, writing nothing,
// when the record would be longer than 127 bytes or reach past the end of image.
std::int8_t ParseCodeRecord(std::uint8_t tag, std::string text, std::vector<std::uint8_t>& image,
                            std::size_t position);

// The configuration image of a checked code set, exactly as many bytes as its length field says: header
// (marker, the model's baud rate and parity, delay seconds, length) and one record per command, in the
// order of kCommands, tagged with its wireTag (22, 23, 25, 26). Throws std::length_error, before anything is
// built, when a code has more than kMaxCodeBytes bytes (a code set that did not come from CheckModel).
std::vector<std::uint8_t> BuildConfigImage(const CCheckedModel& model, std::uint32_t delaySeconds);
