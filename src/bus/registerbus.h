#pragma once

class ClassRegistry;

// Registers the classes of the bus model a page may name: the bus component, the data source
// base and the parameter masks.
void registerBusClasses(ClassRegistry &registry);
