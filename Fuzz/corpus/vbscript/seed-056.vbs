r = CreateObject("No.Such.Object")
