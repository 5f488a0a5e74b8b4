// The source of the targets that only make the test programs' precompiled headers
// (cmake/helpers.cmake, project_test_pch).
