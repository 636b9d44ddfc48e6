If x Then
