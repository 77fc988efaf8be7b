#pragma once

class ClassRegistry;

// Registers every instrument class a page may contain, and the flash timer components.
void registerGaugeClasses(ClassRegistry &registry);
