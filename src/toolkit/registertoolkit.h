#pragma once

class ClassRegistry;

// Registers every toolkit class a page may contain.
void registerToolkitClasses(ClassRegistry &registry);
