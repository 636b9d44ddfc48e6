using System.Reflection;

[assembly: AssemblyTitle("Greeter")]
[assembly: AssemblyVersion("1.0.0.0")]
