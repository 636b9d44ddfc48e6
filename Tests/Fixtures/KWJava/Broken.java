public class Broken {
  int missingSemicolon = 1
}
