#include "companionshape.h"

namespace yz::schema {

CompanionShape companionShape(const Table& companion) {
    CompanionShape shape;
    for (const Field& f : companion.fields) {
        if (f.kind == FieldKind::Number)
            shape.key = f.name;
        else
            shape.texts << f.name;
    }
    return shape;
}

} // namespace yz::schema
