#pragma once

#include <initializer_list>

// Publishes several inherited properties in the given order: the toolkit classes publish most
// of their ancestors' declarations by name.
template<class Builder>
Builder &publishEach(Builder &builder, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        builder.publish(name);
    return builder;
}
