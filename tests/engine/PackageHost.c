/* An empty library that the engine tests copy and give a package resource: the
   installer's own image stands in for it through SetResourceModule. */
__declspec(dllexport) int PackageHostVersion(void) { return 1; }
