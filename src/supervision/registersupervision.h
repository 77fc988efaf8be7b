#pragma once

class ClassRegistry;

// Registers the supervision components a page may contain.
void registerSupervisionClasses(ClassRegistry &registry);
