#pragma once
// The optional argument of a named message, a scheduled call or a UI binding: nothing, an int, a float, a
// bool, a string, or any other value (a damage record, a scene object pointer). Numbers convert into each
// other on the way into an operation.

#include <any>
#include <optional>
#include <string>
#include <type_traits>

namespace engine
{

class MessageArg
{
public:
    MessageArg() = default;
    MessageArg(const char* text) : value(std::string(text)) {}
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, MessageArg> &&
                                                !std::is_same_v<std::decay_t<T>, const char*>>>
    MessageArg(T&& v) : value(std::forward<T>(v))
    {
    }

    [[nodiscard]] bool empty() const { return !value.has_value(); }
    [[nodiscard]] const std::any& raw() const { return value; }

    /// The value as T, with int/float/double/bool converting into each other; nullopt when it is not one.
    template <class T> [[nodiscard]] std::optional<T> As() const
    {
        if (!value.has_value())
        {
            return std::nullopt;
        }
        if (const T* exact = std::any_cast<T>(&value))
        {
            return *exact;
        }
        if constexpr (std::is_arithmetic_v<T>)
        {
            if (const int* i = std::any_cast<int>(&value))
            {
                return static_cast<T>(*i);
            }
            if (const float* f = std::any_cast<float>(&value))
            {
                return static_cast<T>(*f);
            }
            if (const double* d = std::any_cast<double>(&value))
            {
                return static_cast<T>(*d);
            }
            if (const bool* b = std::any_cast<bool>(&value))
            {
                return static_cast<T>(*b);
            }
        }
        return std::nullopt;
    }

    /// Short description for error lines ("int 3", "string \"x\"", "none").
    [[nodiscard]] std::string Describe() const;

private:
    std::any value;
};

} // namespace engine
