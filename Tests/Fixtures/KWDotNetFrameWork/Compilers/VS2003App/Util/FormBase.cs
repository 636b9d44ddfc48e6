namespace Greeter.Util
{
	public class FormBase
	{
	}
}
