/*
 * Describes the stored value for error lines by testing for its exact type, one candidate after
 * another, without converting numbers.
 */
#include "engine/core/MessageArg.h"

namespace engine
{

std::string MessageArg::Describe() const
{
    if (!value.has_value())
    {
        return "none";
    }
    if (const int* i = std::any_cast<int>(&value))
    {
        return "int " + std::to_string(*i);
    }
    if (const float* f = std::any_cast<float>(&value))
    {
        return "float " + std::to_string(*f);
    }
    if (const bool* b = std::any_cast<bool>(&value))
    {
        return *b ? "bool true" : "bool false";
    }
    if (const std::string* s = std::any_cast<std::string>(&value))
    {
        return "string \"" + *s + "\"";
    }
    // A double ends here as well, and name() yields implementation-defined text.
    return std::string("a value of type ") + value.type().name();
}

} // namespace engine
