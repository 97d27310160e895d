/*
 * An empty class that reasoning/tests/PlantedTest.cpp includes from another folder's tests.
 */
#pragma once

class XmlFixture {};
