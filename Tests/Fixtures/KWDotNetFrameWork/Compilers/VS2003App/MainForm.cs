// The form of the sample project; its resources are named after this namespace and class.
using System;
using System.Resources;

namespace Greeter.UI
{
	public class MainForm : Greeter.Util.FormBase
	{
		[STAThread]
		static void Main()
		{
			ResourceManager strings = new ResourceManager("Greeter.Strings", typeof(MainForm).Assembly);
			Console.WriteLine(strings.GetString("Greeting"));
		}
	}
}
