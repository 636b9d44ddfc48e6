# A module of the script library folder (PythonLibraryDir) that the tests import.
def greet(name):
    return "hello " + name
