#pragma once

class ClassRegistry;

// Registers every bus-bound control class a page may contain.
void registerControlClasses(ClassRegistry &registry);

// The numeric edits, check box, radio group and buttons.
void registerEditClasses(ClassRegistry &registry);
// The module status, version, text and heat-meter controls.
void registerModuleClasses(ClassRegistry &registry);
