#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Platform {

// A readable name of a type for error messages ("Game::Managers::NetHandler").
std::string TypeName(std::type_index type);
template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace Platform
