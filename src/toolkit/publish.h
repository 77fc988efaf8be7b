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

// The run that ends the published list of the product's fields and boxes: ParentColor (declared
// False), ParentCtl3D, ParentFont, ParentShowHint, ShowHint, TabOrder, TabStop (declared True),
// Visible.
template<class Builder> Builder &publishParentColorToVisible(Builder &builder)
{
    builder.publish("ParentColor", false);
    publishEach(builder, {"ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder"});
    builder.publish("TabStop", true);
    builder.publish("Visible");
    return builder;
}
