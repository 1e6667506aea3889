#pragma once
// Text to standard Base64 ("+" and "/", "=" padding, no line breaks) and back. Failures give "".

#include <string>
#include <string_view>

namespace tether
{
class Encryptor
{
public:
    // "" for an empty value.
    static std::string EncryptBase64(std::string_view value);
    // The decoded bytes as text; white space inside the value is ignored. "" when the value holds a
    // character outside the alphabet, misplaced padding or a length that is not a multiple of four.
    static std::string DecryptBase64(std::string_view value);
};
} // namespace tether
