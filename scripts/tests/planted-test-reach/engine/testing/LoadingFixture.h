/*
 * An empty class that loading/Planted.h includes from the testing folder.
 */
#pragma once

class LoadingFixture {};
