/*
 * An empty class that values/Planted.h includes from the api folder.
 */
#pragma once

class Vexo {};
