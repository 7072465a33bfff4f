#pragma once
// Fields whose value lives behind a getter and a setter (state held by Bullet,
// or a change that has to rebuild something): the visitor sees a copy, and
// the setter runs only when the visitor changed it.
#include "platform/core/fields.h"

namespace engine {

template <class T, class Get, class Set>
void described_field(Fields& f, const char* name, Get&& get, Set&& set) {
    const T before = get();
    T value = before;
    f.field(name, value);
    if (!(value == before)) set(value);
}

}  // namespace engine
