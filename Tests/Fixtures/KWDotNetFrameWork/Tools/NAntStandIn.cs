// A stand-in for nant.exe: a managed program that carries the file version the test writes in
// place of @VERSION@ and prints each argument it receives on a line of its own.
using System.Reflection;
[assembly: AssemblyVersion("@VERSION@")]
[assembly: AssemblyFileVersion("@VERSION@")]
class NAntStandIn {
  static int Main(string[] args) {
    foreach (var arg in args) System.Console.WriteLine("ARG:" + arg);
    return 0;
  }
}
