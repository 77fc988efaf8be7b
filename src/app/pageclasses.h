#pragma once

class ClassRegistry;

// Registers every class a page may contain (the form, the toolkit, the product's components).
// Safe to call more than once.
void registerPageClasses(ClassRegistry &registry);
void registerPageClasses();
