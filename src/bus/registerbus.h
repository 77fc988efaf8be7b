#pragma once

class ClassRegistry;

// Registers the classes of the bus model a page may name: the bus component, the data source
// base, the parameter masks and the module, text and heat-meter sources.
void registerBusClasses(ClassRegistry &registry);
