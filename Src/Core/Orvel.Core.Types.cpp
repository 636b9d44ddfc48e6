/*
 * Maps each variable type to its name without the bt prefix; a value that matches no case reaches
 * the exception below.
 */
#include "Core/Orvel.Core.Types.h"

namespace Orvel {

std::string TVariableTypeHelper::Name(TVariableType type) {
  switch (type) {
    case btVariant: return "Variant";
    case btString: return "String";
    case btInteger: return "Integer";
    case btDouble: return "Double";
    case btDateTime: return "DateTime";
    case btBoolean: return "Boolean";
    case btPassword: return "Password";
  }
  throw Exception("Invalid Variable Type");
}

} // namespace Orvel
